export {
	sanitiseFileName,
	fileExtension,
	storageKey,
	mailAttachmentKey,
	keyPathSegment,
	MAIL_ATTACHMENTS_PREFIX
} from './storage-key';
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
export { uploadFile, UploadError, type UploadSource } from './upload';
export {
	createUploadItem,
	runUpload,
	cancelUpload,
	recordProgress,
	type UploadItem,
	type UploadStatus
} from './upload-item';
export { fileReference } from './reference';
export { downloadFile, downloadDocumentsZip, ZIP_CREATED, ZIP_FAILED } from './download';
export { saveName, fileNameFromContentDisposition } from './save-name';
export { hasThumbnail, thumbnailAddress } from './thumbnail';
export { fileIconKind, type FileIconKind } from './file-icon';
export { inlineKind } from './preview';
