export { getPlatform, isDesktop, isMobile, isWeb, isNativePlatform, type PlatformKind } from './kind';
export { serviceBase, resolveUrl, publicBase } from './address';
export { request, type RequestOptions } from './request';
export { download, saveBlob } from './download';
export { notifyDesktop } from './notify';
export { hostBridge } from './bridge';
