export { sanitiseFileName, fileExtension, storageKey, mailAttachmentKey, keyPathSegment, MAIL_ATTACHMENTS_PREFIX } from './storage-key';
export {
	documentsNamespace,
	contractNamespace,
	claimNotesNamespace,
	claimJustificationsNamespace,
	claimComplianceNamespace,
	claimCommentsNamespace
} from './storage-key';
export { contentTypeFor } from './content-type';
export { MULTIPART_THRESHOLD, PART_SIZE, usesMultipart, partCount } from './multipart-plan';
export { uploadFile, UploadError, type UploadSource, type UploadTarget, type StoredFile } from './upload';
export { createUploadItem, runUpload, cancelUpload, recordProgress, type UploadItem, type UploadStatus } from './upload-item';
export { fileReference, type FileReference } from './reference';
export { deleteStoredFile } from './delete';
export { fileAddress, previewAddress, withPreview, storedFileAddress, documentDownloadAddress, documentPreviewAddress, type FileRecord } from './addresses';
export { downloadFile, downloadDocumentsZip, ZIP_CREATED, ZIP_FAILED } from './download';
export { saveName, fileNameFromContentDisposition } from './save-name';
export { InlinePreview } from './preview';
export { hasThumbnail, thumbnailAddress } from './thumbnail';
export { fileIconKind, type FileIconKind } from './file-icon';
